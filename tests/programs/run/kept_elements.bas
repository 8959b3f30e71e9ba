REM array elements in a line run again: truncated indices, an array replaced
REM between two runs of the line, and at last an index beyond its dimension
DIM A(3, 2)
DIM B%(4)
N% = 0
A(2, 2) = 1.5
B%(1) = 7
10 N% = N% + 1
PRINT N%; " "; A(N% / 2 + 1, 2) * 2 + B%(N% * 1.9 / 2 + 1); " "; B%(N% / 3 + 1)
IF N% = 2 THEN DIM B%(4)
IF N% < 6 THEN GOTO 10
