REM never_assigned.bas - a misspelled scalar is read but assigned nowhere;
REM INPUT, READ, FOR and assignments assign, and a comment declares what
REM the host sets
REM HOST LIMIT%
TOTAL = 0
FOR I% = 1 TO 3
TOTAL = TOTAL + I%
NEXT I%
PRINT TOTAL
INPUT N
READ D
PRINT N; D
COUTN% = COUNT% + 1
PRINT COUTN%
T$ = "words of a string on two
lines are no names"
END
100 IF LIMIT% > 0 THEN PRINT TOTLA
RETURN
DATA 4
