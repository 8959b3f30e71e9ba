REM step mode through a subroutine called in a loop: the line end after
REM each GOSUB still stops the run when RETURN comes back to it
FOR I% = 1 TO 3
GOSUB 100
NEXT I%
END
100 S% = S% + I%
RETURN
