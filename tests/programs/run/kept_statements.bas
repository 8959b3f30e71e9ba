REM statements run again do what reading them does: assignments converting
REM between kinds, elements chosen before the value, NEXT of every counter
REM kind and step sign, a FOR record replaced inside its loop, GOSUB and
REM single-line IFs that do not hold, and at last an element out of range
DIM A%(5)
DIM F(5)
N% = 0
X = 0.25
10 N% = N% + 1
A%(N%) = N% * 2.6 + X
F(N%) = A%(N%) / 3
A%(A%(1) / 2) = A%(N%) + 1
IF N% > 2 THEN PRINT "big "; N%; " "; A%(1); " "; A%(N%); " "; F(N%)
IF N% <= 2 THEN PRINT "small"
GOSUB 100
IF N% < 5 THEN GOTO 10
FOR X = 1 TO 2 STEP 0.25
PRINT X;
NEXT X
PRINT
FOR I% = 10 TO 1 STEP -4
PRINT I%;
NEXT I%
PRINT
FOR I% = 1 TO 3
FOR J = 3 TO 1 STEP -1.5
PRINT I% * 10 + J;
NEXT J
IF I% = 2 THEN FOR J = 7 TO 8
NEXT J
NEXT I%
PRINT
FOR K% = 1 TO 2
F(K%) = K%
NEXT K%
PRINT F(1); F(2); X; I%; K%
N% = 5
A%(N% + 1) = 1
END
100 S% = S% + N%
PRINT "sum "; S%
RETURN
