REM print_file.bas - 500000 lines PRINT # to a file, some read back
OPEN "bench_print.txt" FOR OUTPUT AS FILE #1
FOR I% = 1 TO 500000
PRINT #1; I%, I% * 2
NEXT I%
CLOSE #1
OPEN "bench_print.txt" FOR INPUT AS FILE #1
S% = 0
FOR I% = 1 TO 1000
INPUT #1, A%, B%
S% = S% + A% + B%
NEXT I%
CLOSE #1
KILL "bench_print.txt"
PRINT "checksum "; S%
