REM primes.bas - the sieve of Eratosthenes: prints every prime up to 100,
REM ten to a line, and how many there are
N% = 100
COUNT% = 0
COLUMN% = 0
DIM COMPOSITE%(N%)
FOR I% = 2 TO N%
IF COMPOSITE%(I%) = 0 THEN GOSUB 100
NEXT I%
IF COLUMN% > 0 THEN PRINT
PRINT "primes up to "; N%; ": "; COUNT%
END

REM a prime: print it, then strike out its multiples
100 IF COLUMN% > 0 THEN PRINT ", ";
PRINT I%;
COUNT% = COUNT% + 1
COLUMN% = COLUMN% + 1
IF COLUMN% = 10 THEN
  PRINT
  COLUMN% = 0
ENDIF
FOR J% = I% * I% TO N% STEP I%
COMPOSITE%(J%) = 1
NEXT J%
RETURN
