PRINT "before"
!
