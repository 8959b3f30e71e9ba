REM builtins.bas - built-in functions called in a loop
S = 0
FOR I% = 1 TO 1300000
S = S + SQR(I%) + ABS(SIN(I%)) + INT%(I% / 3.0) + LEN%(D2STR$(I%))
NEXT I%
PRINT "checksum "; S
