REM the copy of a text that LEN% is given counts against the memory limit
S$ = "x"
FOR I% = 1 TO 11
S$ = S$ + S$
NEXT I%
PRINT "built"
N% = LEN%(S$)
PRINT N%
