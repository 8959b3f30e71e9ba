REM a subroutine that calls itself without end stops with a system error
N% = 0
GOSUB 100
100 N% = N% + 1
GOSUB 100
