REM read_data.bas - READ takes the DATA items in order; items are
REM expressions; RESTORE starts again from the first item
READ N%, S$, F
PRINT N%; S$; F
REM "," between targets is optional
READ A B
PRINT A; " "; B
REM a DATA line ending in "," keeps its last item apart from the next line
READ P, Q, R
PRINT P; " "; Q; " "; R
REM without that comma the lines join: 4 and 5 make 45
READ T
PRINT T
REM blanks between lexemes are not kept: 1 2 is 12
READ U
PRINT U
RESTORE
READ C
PRINT C
RESTORE READ D PRINT D
DATA 10, "ab", 2 * 3,
DATA 1.5, -2,
DATA 7, 8,
DATA 9, 4
DATA 5,1 2
