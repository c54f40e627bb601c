# omniidl back-end that prints an IDL file as the type description that the
# Combat ORB's local interface repository takes (`combat::ir add <description>`).
#
# Combat's own IDL translator needs a running interface repository of another
# ORB, which Debian does not ship; omniidl parses the same IDL, so this back-end
# turns its syntax tree into Combat's description instead:
#   {interface {RepoId Name Version} {BaseRepoId ...} {Contained ...}}
#   {operation {RepoId Name Version} ResultType {{in|out|inout Name Type} ...} {ExceptionRepoId ...} ?oneway?}
#   {attribute {RepoId Name Version} Type ?readonly?}
#   {struct|exception {RepoId Name Version} {{Member Type} ...} {}}
#   {enum {RepoId Name Version} {Enumerator ...}}
#   {typedef {RepoId Name Version} Type}
#   {module {RepoId Name Version} {Contained ...}}
#   {const {RepoId Name Version} Type Value}
# A type is a primitive name ("long", "unsigned long", "string"), the repository
# id of a declared type, or {sequence Type ?Bound?}, {string Bound},
# {array Type Length}. Combat resolves repository ids while it reads the
# description, so every declaration must come after the ones it names; IDL
# already demands that, and declarations are printed in source order.
#
# Combat's servants can only raise the user exceptions that an operation's
# description lists; anything else reaches the client as CORBA::UNKNOWN. A
# contract whose operations may raise some exceptions without saying so in IDL
# names them with -Wbraises=A,B,...: each operation then lists them in addition
# to its own raises clause.
#
# Usage: omniidl -p <this folder> -bcombat_ir [-Wbraises=Exc,...] file.idl
# (the description goes to standard output)

import sys

from omniidl import idlast, idltype, idlvisitor

_PRIMITIVES = {
    idltype.tk_void: "void",
    idltype.tk_short: "short",
    idltype.tk_long: "long",
    idltype.tk_ushort: "unsigned short",
    idltype.tk_ulong: "unsigned long",
    idltype.tk_float: "float",
    idltype.tk_double: "double",
    idltype.tk_boolean: "boolean",
    idltype.tk_char: "char",
    idltype.tk_octet: "octet",
    idltype.tk_any: "any",
    idltype.tk_TypeCode: "TypeCode",
    idltype.tk_longlong: "long long",
    idltype.tk_ulonglong: "unsigned long long",
    idltype.tk_longdouble: "long double",
    idltype.tk_wchar: "wchar",
}

_DIRECTIONS = {0: "in", 1: "out", 2: "inout"}


def tcl_word(text):
    """One Tcl list element; braces keep spaces and are balanced by construction."""
    text = str(text)
    if text and not any(c in text for c in ' \t\n{}"\\;$[]'):
        return text
    return "{" + text + "}"


def tcl_list(items):
    return " ".join(tcl_word(item) for item in items)


def braced(items):
    """A nested list as one already-quoted element."""
    return "{" + tcl_list(items) + "}"


class DescriptionError(Exception):
    pass


def type_description(t):
    if isinstance(t, idltype.Base):
        if t.kind() not in _PRIMITIVES:
            raise DescriptionError("cannot describe type kind %d" % t.kind())
        return _PRIMITIVES[t.kind()]
    if isinstance(t, idltype.String):
        return "string" if t.bound() == 0 else tcl_list(["string", t.bound()])
    if isinstance(t, idltype.WString):
        return "wstring" if t.bound() == 0 else tcl_list(["wstring", t.bound()])
    if isinstance(t, idltype.Sequence):
        parts = ["sequence", type_description(t.seqType())]
        if t.bound() != 0:
            parts.append(t.bound())
        return tcl_list(parts)
    if isinstance(t, idltype.Fixed):
        return tcl_list(["fixed", t.digits(), t.scale()])
    if isinstance(t, idltype.Declared):
        if t.scopedName() == ["CORBA", "Object"]:
            return "Object"
        decl = t.decl()
        if isinstance(decl, idlast.Forward):
            decl = decl.fullDecl()
        return decl.repoId()
    raise DescriptionError("cannot describe type %r" % t)


def declarator_type(base, declarator):
    """Array declarators wrap the declared type once per dimension, innermost last."""
    description = type_description(base)
    for size in reversed(declarator.sizes()):
        description = tcl_list(["array", description, size])
    return description


def head(node):
    return braced([node.repoId(), node.identifier(), node.repoId().rsplit(":", 1)[-1]])


class DescriptionBuilder(idlvisitor.AstVisitor):
    """Builds one description item (a Tcl list string) per visited declaration."""

    def __init__(self, implicit_raises):
        self.items = []
        self.implicit_raises = implicit_raises

    def describe(self, nodes):
        saved, self.items = self.items, []
        for node in nodes:
            node.accept(self)
        described, self.items = self.items, saved
        return "{" + " ".join("{" + item + "}" for item in described) + "}"

    def visitAST(self, node):
        for declaration in node.declarations():
            declaration.accept(self)

    def visitModule(self, node):
        self.items.append(" ".join(["module", head(node), self.describe(node.definitions())]))

    def visitInterface(self, node):
        kind = "abstractinterface" if node.abstract() else "interface"
        if node.local():
            kind = "localinterface"
        bases = braced([base.repoId() for base in node.inherits()])
        self.items.append(" ".join([kind, head(node), bases, self.describe(node.contents())]))

    def visitForward(self, node):
        # A head without bases or contents declares the name, so that operations
        # before the full declaration can name the interface.
        self.items.append(" ".join(["interface", head(node)]))

    def visitConst(self, node):
        self.items.append(" ".join(["const", head(node), tcl_word(type_description(node.constType())),
                                    tcl_word(node.value())]))

    def visitTypedef(self, node):
        if node.constrType():
            node.aliasType().decl().accept(self)
        for declarator in node.declarators():
            self.items.append(" ".join(["typedef", head(declarator),
                                        tcl_word(declarator_type(node.aliasType(), declarator))]))

    def _members(self, node):
        members = []
        for member in node.members():
            if member.constrType():
                member.memberType().decl().accept(self)
            for declarator in member.declarators():
                members.append(braced([declarator.identifier(),
                                       declarator_type(member.memberType(), declarator)]))
        return "{" + " ".join(members) + "}"

    def visitStruct(self, node):
        self.items.append(" ".join(["struct", head(node), self._members(node), "{}"]))

    def visitException(self, node):
        self.items.append(" ".join(["exception", head(node), self._members(node), "{}"]))

    def visitEnum(self, node):
        self.items.append(" ".join(["enum", head(node),
                                    braced([e.identifier() for e in node.enumerators()])]))

    def visitAttribute(self, node):
        for declarator in node.declarators():
            parts = ["attribute", head(declarator), tcl_word(type_description(node.attrType()))]
            if node.readonly():
                parts.append("readonly")
            self.items.append(" ".join(parts))

    def visitOperation(self, node):
        parameters = [braced([_DIRECTIONS[p.direction()], p.identifier(), type_description(p.paramType())])
                      for p in node.parameters()]
        raises = [e.repoId() for e in node.raises()]
        raises += [r for r in self.implicit_raises if r not in raises]
        parts = ["operation", head(node), tcl_word(type_description(node.returnType())),
                 "{" + " ".join(parameters) + "}", braced(raises)]
        if node.oneway():
            parts.append("oneway")
        self.items.append(" ".join(parts))

    def visitUnion(self, node):
        raise DescriptionError("cannot describe union %s" % node.repoId())

    def visitValue(self, node):
        raise DescriptionError("cannot describe valuetype %s" % node.repoId())


def implicit_exceptions(tree, args):
    """Repository ids of the exceptions named by raises=A,B,... (omniidl splits at commas)."""
    names, collecting = [], False
    for arg in args:
        if arg.startswith("raises="):
            collecting, arg = True, arg[len("raises="):]
        elif "=" in arg or not collecting:
            raise DescriptionError("unknown back-end option '%s'" % arg)
        names.append(arg)
    repo_ids = []
    for name in names:
        try:
            declaration = idlast.findDecl(name.split("::"))
        except idlast.DeclNotFound:
            raise DescriptionError("raises=%s: no such declaration" % name)
        if not isinstance(declaration, idlast.Exception):
            raise DescriptionError("raises=%s: not an exception" % name)
        repo_ids.append(declaration.repoId())
    return repo_ids


def run(tree, args):
    try:
        builder = DescriptionBuilder(implicit_exceptions(tree, args))
        tree.accept(builder)
    except DescriptionError as what:
        sys.stderr.write("combat_ir: %s\n" % what)
        sys.exit(1)
    sys.stdout.write("\n".join("{" + item + "}" for item in builder.items) + "\n")
