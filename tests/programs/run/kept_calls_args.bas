REM a built-in of one number given two, in a line that ran before with one
N% = 0
10 N% = N% + 1
IF N% = 1 THEN PRINT SQR(4)
IF N% = 2 THEN PRINT SQR(4, 9)
IF N% < 2 THEN GOTO 10
