PRINT "before"
1.5 PRINT 1
