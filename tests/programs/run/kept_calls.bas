REM built-ins of one argument in lines that run again, computed as their
REM callbacks compute them, and at last one given a text
DIM V(6)
V(1) = 2.25
V(2) = -3.5
V(3) = 100000000000000000000.0
V(4) = -0.0001
V(5) = 123456789
V(6) = 0
S$ = "hello"
N% = 0
10 N% = N% + 1
X = V(N%)
PRINT N%; ":"; SQR(ABS(X)); " "; INT%(X); " "; SGN%(X); " "; INT%(ABS(SIN(X)) * 1000)
PRINT LEN%(D2STR$(X)); " "; LEN%(D2STR$(N% * 1000)); " "; D2STR$(X); " "; LEN%(S$)
Y = EXP(N% / 2) + LOG(N%) - LOG10(N% * 10) + COS(N%) * ATN(N%)
PRINT Y
IF N% < 6 THEN GOTO 10
PRINT SQR(S$)
