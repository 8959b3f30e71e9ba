REM step mode in loops whose statements run from what their first reading
REM kept: every line end still stops the run
N% = 0
FOR I% = 1 TO 3
N% = N% + I%
NEXT I%
10 N% = N% - 1
IF N% > 3 THEN GOTO 10
IF N% > 100 THEN PRINT "never"
PRINT N%
