DIM S$(10000)
PRINT "ready"
S$(1) = "x"
I% = 2
10 S$(I%) = S$(I% - 1) + S$(I% - 1)
I% = I% + 1
GOTO 10
