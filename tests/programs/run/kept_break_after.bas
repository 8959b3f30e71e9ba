REM breaks after NEXT, IF and GOTO stop on the lexeme right after them,
REM also when those statements run from what their first reading kept
N% = 0
FOR I% = 1 TO 3
N% = N% + I%
NEXT I%
10 N% = N% - 1
IF N% > 3 THEN GOTO 10
PRINT N%
