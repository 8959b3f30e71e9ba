REM strings.bas - building strings by concatenation and measuring them
TOTAL% = 0
FOR R% = 1 TO 3500
A$ = ""
FOR I% = 1 TO 400
A$ = A$ + "ab" + D2STR$(I%)
NEXT I%
TOTAL% = TOTAL% + LEN%(A$)
NEXT R%
PRINT "checksum "; TOTAL%
