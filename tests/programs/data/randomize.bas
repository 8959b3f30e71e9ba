REM randomize.bas - RANDOMIZE seeds RND from the clock; the values stay
REM in 0 to 1 and the statement after it on the same line runs
RANDOMIZE PRINT "seeded"
BAD = 0
FOR I% = 1 TO 200
R = RND
IF R < 0 THEN BAD = BAD + 1
IF R > 1 THEN BAD = BAD + 1
NEXT I%
PRINT BAD
