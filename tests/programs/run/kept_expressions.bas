REM expressions run again compute what reading them computes, up to the error
N% = 0
X = 2.5
B% = 2147483647
10 N% = N% + 1
Y = -X * N% + 7 / 2 - (N% - 1) / 2.0 + -(-N%)
B% = B% + N%
PRINT N%; " "; Y; " "; B%; " "; 10 / (3 - N%)
IF N% < 4 THEN GOTO 10
