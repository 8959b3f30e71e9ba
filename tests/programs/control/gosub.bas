REM gosub.bas - GOTO and GOSUB jump to labels; RETURN goes on right after
REM the GOSUB, on the same line; subroutines may call subroutines
GOSUB 100 PRINT "back on the same line"
N = 3
GOSUB 200
PRINT "depth"; D
GOTO 300
PRINT "skipped"
100 PRINT "in 100"
RETURN
200 D = D + 1
N = N - 1
IF N > 0 THEN GOSUB 200
RETURN
300 I = 0
310 I = I + 1
IF I < 5 THEN GOTO 310
PRINT "counted to"; I
REM a label must be written as it is: 0300 is another label
GOTO 0300
PRINT "skipped"
0300 PRINT "label 0300"
