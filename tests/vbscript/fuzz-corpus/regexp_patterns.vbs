Set re = New RegExp
re.Global = True
re.IgnoreCase = True
re.Multiline = True
For Each p In Array("(a|b)*?c", "^(\w+)\s*=\s*(.*)$", "(?=a)(?!b)[^\d\W-z]{2,5}", "(x)?\1+y", "\x41\u00e9\101\cM\b.\B$", "((a{2})+|b*?){0,3}")
  re.Pattern = p
  Set ms = re.Execute("Ab=1" & vbCrLf & "aab xaay" & vbLf & "ccC")
  For Each m In ms
    s = m.Value & m.FirstIndex & m.Length & m.SubMatches.Count
    For Each x In m.SubMatches : s = s & x : Next
  Next
  s = re.Replace("aaAbc", "$1$&$`$'$$$9")
  t = re.Test("")
Next
