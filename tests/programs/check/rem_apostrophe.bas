REM rem_apostrophe.bas - an apostrophe in a comment opens a string that a
REM later quote closes: the load fails there, the checker names the REM
REM it's here
PRINT 1
PRINT "don't stop"
