REM float_loop.bas - floating arithmetic in a FOR loop
S = 0
FOR I = 1 TO 7000000
S = S + I * 0.5 - I / 4
NEXT I
PRINT "checksum "; S
