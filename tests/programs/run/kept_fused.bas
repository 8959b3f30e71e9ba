REM the shapes the machine fuses, run again: X% = Y% op k, X% = Y% op Z%,
REM an integer stored into a float and a float into an integer, A%(I%)
REM loaded and stored, A(I%) = k, Y op k for floats, and NEXT of integer
REM and float counters, up to an index beyond the array
DIM A%(4), C(4)
X% = 2147483600
Z% = 3
F = 0.5
FOR K% = 1 TO 3
FOR T = 1 TO 1.5 STEP 0.25
X% = X% + 10
Z% = Z% - 1
NEXT T
NEXT K%
PRINT X%; " "; Z%
N% = 0
10 N% = N% + 1
A%(N%) = A%(N%) + N% * 3
C(N%) = 7
G = N% * 2
H% = F * N% - 0.25
W = F / 4 + N%
Q% = N% - Z%
PRINT N%; " "; A%(N%); " "; C(N%); " "; G; " "; H%; " "; W; " "; Q%
IF N% < 9 THEN GOTO 10
