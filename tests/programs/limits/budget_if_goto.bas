REM IF and THEN GOTO in a loop cut into runs by a statement budget: the
REM GOTO after THEN counts as a statement of its own
N% = 0
10 N% = N% + 1
IF N% < 40 THEN GOTO 10
PRINT N%
