A = 5
PRINT A
DIM B(4000, 4000)
PRINT "not reached"
