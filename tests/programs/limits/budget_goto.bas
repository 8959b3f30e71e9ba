REM a loop without end is cut into runs of 5 statements each
N% = 0
10 N% = N% + 1
GOTO 10
