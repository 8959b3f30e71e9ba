A$ = "x"
10 A$ = A$ + A$
GOTO 10
