REM int_loop.bas - integer arithmetic in a FOR loop
S% = 0
FOR I% = 1 TO 4000000
S% = S% + I% * 3 - I% / 7 * 7 - 2 * I%
NEXT I%
PRINT "checksum "; S%
