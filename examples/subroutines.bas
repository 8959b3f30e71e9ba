REM subroutines.bas - GOSUB and RETURN: small subroutines that share
REM variables, and a recursive one (the towers of Hanoi) that keeps its own
REM stack in arrays, since all variables are global
W% = 30
GOSUB 100
PRINT "greatest common divisors"
GOSUB 100
A% = 84
B% = 36
GOSUB 200
A% = 17
B% = 5
GOSUB 200
A% = 1071
B% = 462
GOSUB 200
GOSUB 100
PRINT "towers of Hanoi, 3 discs"
GOSUB 100
DIM SN%(10), SF%(10), ST%(10), SV%(10)
SP% = 0
MOVES% = 0
N% = 3
FROM% = 1
TO% = 3
VIA% = 2
GOSUB 300
PRINT MOVES%; " moves"
GOSUB 100
END

REM a rule of W% dashes
100 RULE$ = ""
FOR K% = 1 TO W%
RULE$ = RULE$ + "-"
NEXT K%
PRINT RULE$
RETURN

REM Euclid: prints the greatest common divisor of A% and B%
200 PRINT "gcd("; A%; ", "; B%; ") = ";
X% = A%
Y% = B%
210 IF Y% = 0 THEN GOTO 220
R% = X% - X% / Y% * Y%
X% = Y%
Y% = R%
GOTO 210
220 PRINT X%
RETURN

REM moves N% discs from peg FROM% to peg TO% over peg VIA%
300 IF N% = 0 THEN RETURN
SP% = SP% + 1
SN%(SP%) = N%
SF%(SP%) = FROM%
ST%(SP%) = TO%
SV%(SP%) = VIA%
REM first the N% - 1 smaller discs out of the way, onto VIA%
N% = N% - 1
TO% = SV%(SP%)
VIA% = ST%(SP%)
GOSUB 300
N% = SN%(SP%)
FROM% = SF%(SP%)
TO% = ST%(SP%)
VIA% = SV%(SP%)
PRINT "disc "; N%; ": "; FROM%; " -> "; TO%
MOVES% = MOVES% + 1
REM then the smaller discs from VIA% onto the moved disc
N% = N% - 1
FROM% = SV%(SP%)
VIA% = SF%(SP%)
GOSUB 300
SP% = SP% - 1
RETURN
