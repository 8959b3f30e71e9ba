REM every trap the checker warns about; the program runs until PRINT takes
REM the assignment on its line for more to print and fails there
X = 1
IF X = 1 THEN 20
IF X = 1 THEN PRINT "one" ELSE PRINT "other"
ENDIF
FOR I = 1 TO 2
FOR J = 1 TO 1
NEXT J, I
PRINT "a" Y = 2
20 IF X = 2 THEN
PRINT "never"
DEF FNA(X) = X
print X
X = 1: GOSUB 300
