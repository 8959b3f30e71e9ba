PRINT "before"
0x10 PRINT 1
