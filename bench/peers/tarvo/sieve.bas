REM sieve.bas - the sieve of Eratosthenes over an integer array, 500 times
N% = 8190
TOTAL% = 0
FOR R% = 1 TO 500
DIM C%(N%)
COUNT% = 0
FOR I% = 2 TO N%
IF C%(I%) <> 0 THEN GOTO 20
COUNT% = COUNT% + 1
IF I% > N% / I% THEN GOTO 20
FOR J% = I% * I% TO N% STEP I%
C%(J%) = 1
NEXT J%
20 NEXT I%
TOTAL% = TOTAL% + COUNT%
NEXT R%
PRINT "checksum "; TOTAL%
