REM if_goto.bas - a loop made of IF and GOTO
I% = 0
S% = 0
10 I% = I% + 1
IF I% - I% / 3 * 3 = 0 THEN S% = S% + 1
IF I% < 4500000 THEN GOTO 10
PRINT "checksum "; S%
