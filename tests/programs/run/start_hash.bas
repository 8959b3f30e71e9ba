PRINT "before"
# 1
