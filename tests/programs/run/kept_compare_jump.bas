REM the compare-and-jump of loops: a scalar with a scalar or a number, of
REM either kind, and at last a block IF whose ELSE or ENDIF is missing
N% = 5
X = 0.5
I% = 0
10 I% = I% + 1
X = X + 1
IF I% < N% THEN PRINT "a";
IF X >= 2.5 THEN PRINT "b";
IF I% <> 3 THEN PRINT "c";
IF X < I% THEN PRINT "d";
IF X = 4.5 THEN PRINT "e";
PRINT I%
IF I% < 7 THEN GOTO 10
IF I% < 9 THEN
PRINT "block"
GOTO 10
