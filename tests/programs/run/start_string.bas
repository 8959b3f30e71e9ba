PRINT "before"
"A" = 1
