REM PRINT # of strings that runs again; then the channel holds a file
REM opened for reading: the first string fails to go out, the next raises 81
OPEN "out.txt" FOR OUTPUT AS FILE #1
A$ = "x"
FOR I% = 1 TO 4
IF I% = 3 THEN CLOSE #1 OPEN "out.txt" FOR INPUT AS FILE #1
PRINT #1; A$, D2STR$(I%); A$
PRINT I%
NEXT I%
