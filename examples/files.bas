REM files.bas - writes a small inventory to a file with PRINT #, reads it
REM back with INPUT # and totals it, then deletes the file with KILL.
REM Texts go into the file between single quotes so that INPUT # reads
REM them back as strings; "," in PRINT # writes a TAB between values.
OPEN "inventory.txt" FOR OUTPUT AS FILE #1
FOR I% = 1 TO 4
READ ITEM$, COUNT%, PRICE
PRINT #1; "'"; ITEM$; "'", COUNT%, PRICE
NEXT I%
CLOSE #1

REM read until the file ends: at the end INPUT # assigns nothing, so an
REM empty ITEM$ means there was no line left
OPEN "inventory.txt" FOR INPUT AS FILE #2
TOTAL = 0
10 ITEM$ = ""
INPUT #2, ITEM$, COUNT%, PRICE
IF ITEM$ = "" THEN GOTO 20
PRINT ITEM$, COUNT%; " x "; PRICE; " = "; COUNT% * PRICE
TOTAL = TOTAL + COUNT% * PRICE
GOTO 10
20 CLOSE #2
PRINT "total", TOTAL
KILL "inventory.txt"
DATA "nails", 200, 0.05, "screws", 150, 0.08, "hinges", 4, 2.5, "glue", 1, 3.75
