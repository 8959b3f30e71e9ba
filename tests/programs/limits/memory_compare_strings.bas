REM strings compared again and again while elements fill the memory
REM limit: the comparison whose two copies would pass it raises 83
DIM S$(3000)
A$ = "abcdefghijklmnopqrstuvwxyz"
FOR I% = 1 TO 7
A$ = A$ + A$
NEXT I%
PRINT LEN%(A$)
I% = 0
10 I% = I% + 1
S$(I%) = "x"
IF A$ = A$ THEN GOTO 10
