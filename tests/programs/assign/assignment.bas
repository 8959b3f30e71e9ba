REM assignment.bas - assignment with and without LET, kinds from the last
REM character of the name, and the target slot taken before the right side
X = 5
PRINT X
N% = 2.7
PRINT N%
N% = -2.7
PRINT N%
F = 7 / 2
PRINT F
LET G = 1.5 + 1
PRINT G
LET S$ = "ab" + "cd"
PRINT S$
A$B = 1
PRINT A$B / 4
REM a, A, A% and A$ are four variables
a = 1
A = 2
A% = 3
A$ = "four"
PRINT a; A; A%; A$
REM the element is chosen before the right side selects another one
DIM V(3)
I = 1
J = 2
V(2) = 10
V(I) = V(J) + 1
PRINT V(1); " "; V(2)
REM a variable on both sides reads its old value
C = 1
C = C + 1
PRINT C
