PRINT "before"
+ 1
