REM gosub.bas - a subroutine called in a loop
S% = 0
FOR I% = 1 TO 5000000
GOSUB 100
NEXT I%
PRINT "checksum "; S%
END
100 S% = S% + I% - I% / 2 * 2
RETURN
