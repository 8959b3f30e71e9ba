REM rem_swallows.bas - two apostrophes in two comments make one string,
REM which swallows the statement between them: only 2 is printed
REM it's the first
PRINT 1
REM and here's the second
PRINT 2
