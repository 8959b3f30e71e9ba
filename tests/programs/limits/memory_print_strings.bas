REM strings printed and compared again and again under a memory limit
A$ = "xy"
DIM S$(2)
S$(1) = "s"
FOR I% = 1 TO 5
PRINT A$; S$(1); S$(2); D2STR$(I%)
IF A$ = "xy" THEN PRINT "same"
IF S$(1) < A$ THEN PRINT "less"
NEXT I%
