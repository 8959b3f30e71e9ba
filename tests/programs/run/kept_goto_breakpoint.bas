REM a breakpoint at the target of a GOTO after THEN stops the run there,
REM with the GOTO as the statement last run
N% = 0
10 @ N% = N% + 1
IF N% < 4 THEN GOTO 10
PRINT N%
