REM a text made for LEN% in a line that runs again counts as it does the first time
DIM A(1000)
X = 1
N% = 0
FOR I% = 1 TO 6
N% = N% + LEN%(D2STR$(X))
PRINT N%
X = X * 10.5
NEXT I%
