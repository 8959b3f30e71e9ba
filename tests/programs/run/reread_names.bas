REM a line run again classifies its names, and finds its labels, as the tables are then
N% = 0
10 N% = N% + 1
A = N%
PRINT N%; A
IF N% = 2 THEN DIM B(3)
IF N% > 2 THEN B(1) = B(1) + N%
IF N% > 2 THEN PRINT B(1)
IF N% = 4 THEN DIM B(3)
IF N% = 5 THEN STOP
GOTO 10
