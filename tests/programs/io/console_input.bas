REM console_input.bas - INPUT reads expressions from the console: "," or a
REM line end between values, and what one INPUT leaves the next one reads
INPUT A, B
PRINT A; " "; B
INPUT C D
PRINT C; " "; D
INPUT E
INPUT F
PRINT E; " "; F
X = 10
INPUT G, H$
PRINT G; " "; H$
REM the input ends here: nothing more is assigned and no error is raised
K = 99
DIM L(2, 2)
INPUT J, K, L(1, 2)
PRINT J; " "; K
PRINT "still running"
INPUT M
PRINT M
