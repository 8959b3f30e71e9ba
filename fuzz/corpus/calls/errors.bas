FOR I% = 1 TO 5
PRINT "a"; ZERR%(I% + 20)
NEXT I%
PRINT ZRAISE%(23, "ZRAISE%: my own words"), "never"
PRINT "after"
