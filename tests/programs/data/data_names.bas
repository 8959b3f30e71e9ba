REM data_names.bas - a name among the DATA items is looked up when READ
REM evaluates it, not when the data reader first met it
X = 7
REM the load already read the first item X, before X existed
READ V
REM this READ reads 1 and stops on the Y after it, before Y exists
READ W
Y = 5
READ U
DIM Z(2)
REM the reader now stands on Z, met while Z was DIM Z(2)
READ Q
DIM Z(3)
Z(1) = 9
READ R
PRINT V; " "; W; " "; U; " "; Q; " "; R
DATA X,
DATA 1
DATA Y, 2
DATA Z(1)
