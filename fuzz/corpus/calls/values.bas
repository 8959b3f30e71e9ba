A = 2
B$ = "bee"
X = ZF(1, 2.5, "ab") + ZI%(3, A)
PRINT X; ZS$("q", 1+2, B$); ZN$(7, "z")
PRINT ZI%(A); ZF(A, 1%, B$)
FOR I% = 1 TO 3
PRINT ZS$(I%, B$ + "x")
NEXT I%
