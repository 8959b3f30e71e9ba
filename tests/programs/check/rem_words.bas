REM the checker explains why this program does not load: the words of
REM a comment are program text, and AHL'S opens a string that never closes
PRINT "never"
