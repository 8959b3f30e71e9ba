REM deep but finite recursion returns all the way
N% = 0
GOSUB 100
PRINT N%
END
100 N% = N% + 1
IF N% < 100000 THEN GOSUB 100
RETURN
