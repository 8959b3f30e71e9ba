REM index and size lists of a line run again: sizes that grow, truncated
REM indices of a target, and at last an index beyond its dimension
N% = 0
10 N% = N% + 1
DIM A%(N% + 1, 2)
A%(N% * 1.5, 2) = N%
PRINT N%; " "; A%(N% * 1.5, 2); " "; A%(1, 2)
IF N% < 4 THEN GOTO 10
