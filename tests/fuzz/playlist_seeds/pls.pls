[playlist]
File1=a.mp3
Title1=A
File2=file:///x/b%20c.mp3
