REM input_values.bas - one rule for typed values: a value ends where its
REM expression ends, one comma or line end after it is passed over, and
REM what is left on the line is the next value, for this INPUT or the next
INPUT A
INPUT B
PRINT A; " "; B
INPUT C, D
PRINT C; " "; D
INPUT E
INPUT F, G
PRINT E; " "; F; " "; G
INPUT H
PRINT H
REM the same from a file channel
OPEN "values.txt" FOR OUTPUT AS FILE #1
PRINT #1; "7 8"
PRINT #1; "9"
CLOSE #1
OPEN "values.txt" FOR INPUT AS FILE #1
INPUT #1, P
INPUT #1, Q
INPUT #1, R
PRINT P; " "; Q; " "; R
CLOSE
KILL "values.txt"
